import { Component, type ReactNode } from "react";

interface Props {
  // A change of this value clears a caught failure (the next screen may load).
  resetKey: unknown;
  fallback: (error: unknown) => ReactNode;
  children: ReactNode;
}

interface State {
  error: unknown;
  failedAt: unknown;
  failed: boolean;
}

// Catches what its children throw while drawing, above all a screen's code
// that could not be fetched, so that the page shows an error instead of
// going blank.
export class LoadFailureBoundary extends Component<Props, State> {
  state: State = { error: undefined, failedAt: undefined, failed: false };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error, failed: true };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    if (!state.failed) return { failedAt: props.resetKey };
    if (state.failedAt !== props.resetKey) return { error: undefined, failed: false, failedAt: props.resetKey };
    return null;
  }

  componentDidCatch(error: unknown) {
    console.error("screen failed", error);
  }

  render() {
    return this.state.failed ? this.props.fallback(this.state.error) : this.props.children;
  }
}

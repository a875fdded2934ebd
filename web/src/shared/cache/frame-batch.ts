// Writes gathered until the next frame is drawn. A relay sends each event in
// a message of its own, and every message would otherwise redraw the
// screen; gathered, a burst costs one write and one redraw. A window the
// engine does not draw gets no frames: a short timer stands in.
/** The longest a gathered write waits. */
export const FRAME_WAIT_MS = 50;

export class FrameBatch {
  private frame?: number;
  private timer?: ReturnType<typeof setTimeout>;

  constructor(private readonly write: () => void) {}

  /** Makes the write once, at the next frame, however often asked before it. */
  schedule(): void {
    if (this.timer !== undefined) return;
    this.timer = setTimeout(() => this.run(), FRAME_WAIT_MS);
    if (typeof requestAnimationFrame === "function") this.frame = requestAnimationFrame(() => this.run());
  }

  /** Makes a scheduled write now. */
  flush(): void {
    if (this.timer !== undefined) this.run();
  }

  /** Drops a scheduled write. */
  cancel(): void {
    clearTimeout(this.timer);
    if (this.frame !== undefined) cancelAnimationFrame(this.frame);
    this.timer = undefined;
    this.frame = undefined;
  }

  private run(): void {
    this.cancel();
    this.write();
  }
}

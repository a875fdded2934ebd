// Page side of the shell bridge. The shell injects the invoke entry point
// before any page script runs; answers come back by the shell calling the
// global reply function "_" + id.

export type InvokeEntryPoint = (message: Record<string, unknown>) => void;

declare global {
  interface Window {
    __BANTREL_INVOKE__?: InvokeEntryPoint;
  }
}

type Reply = (value: unknown) => void;

export const SHELL_MISSING = "the desktop shell is not available";

function drawReplyId(): number {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

export function registerCallback(fn: Reply | undefined, once: boolean): number {
  const id = drawReplyId();
  const property = `_${id}`;
  Object.defineProperty(window, property, {
    value: (value: unknown) => {
      if (once) Reflect.deleteProperty(window, property);
      fn?.(value);
    },
    writable: false,
    configurable: true,
  });
  return id;
}

export function invokeCommand<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const entryPoint = window.__BANTREL_INVOKE__;
    if (typeof entryPoint !== "function") {
      reject(SHELL_MISSING);
      return;
    }
    const callback: number = registerCallback((value) => {
      Reflect.deleteProperty(window, `_${error}`);
      resolve(value as T);
    }, true);
    const error: number = registerCallback((value) => {
      Reflect.deleteProperty(window, `_${callback}`);
      reject(value);
    }, true);
    entryPoint({ cmd, callback, error, ...args });
  });
}

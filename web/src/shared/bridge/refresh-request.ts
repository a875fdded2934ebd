// The desktop window answers F5 and Ctrl+R itself, as it does the zoom keys,
// and hands the page a refresh request instead of reloading it: the page
// keeps what it shows and asks the relays again. The shell dispatches this
// event on the window; in a browser the keys reload the page as usual.
export const REFRESH_REQUEST_EVENT = "bantrel-refresh";

/** Calls `listener` on each refresh request until the returned function is called. */
export function onRefreshRequest(listener: () => void): () => void {
  window.addEventListener(REFRESH_REQUEST_EVENT, listener);
  return () => window.removeEventListener(REFRESH_REQUEST_EVENT, listener);
}

// Every change of screen starts at the top: a bounty opened from far down a
// list shows its header, not the middle of its page. Changes of the query
// string alone (the bounty page's tabs) keep the position.
import { useLayoutEffect } from "react";
import { useLocation } from "react-router";

export function ScrollToTop() {
  const { pathname } = useLocation();
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, [pathname]);
  return null;
}

import { Suspense } from "react";
import { Outlet, useLocation } from "react-router";
import { LoadFailureBoundary } from "@/shared/components";
import { ScreenLoadError } from "./screen-load-error";
import { ScreenLoading } from "./screen-loading";

// Where a layout draws the matched screen. The layout around it (the header)
// stays drawn while the screen's code loads or when it fails to.
export function ScreenOutlet() {
  const { pathname } = useLocation();
  return (
    <LoadFailureBoundary resetKey={pathname} fallback={(error) => <ScreenLoadError error={error} />}>
      <Suspense fallback={<ScreenLoading />}>
        <Outlet />
      </Suspense>
    </LoadFailureBoundary>
  );
}

// The route table. A path that matches none of these renders nothing at all:
// no layout, no header; only the toast area beside the table stays.
import type { ReactNode } from "react";
import { Route, Routes } from "react-router";
import { BountyPage, HomePage, TopicPage } from "@/features/bounties";
import { CreateBountyPage } from "@/features/create-bounty";
import { SettingsPage } from "@/features/settings";
import { SignInPage } from "@/features/sign-in";
import { UserPage } from "@/features/users";
import { BareLayout } from "./layouts/bare-layout";
import { MainLayout } from "./layouts/main-layout";

interface ScreenRoute {
  path: string;
  screen: ReactNode;
}

// Screens shown below the header.
const mainRoutes: ScreenRoute[] = [
  { path: "/", screen: <HomePage /> },
  { path: "/create", screen: <CreateBountyPage /> },
  { path: "/b/:naddr", screen: <BountyPage /> },
  { path: "/u/:npub", screen: <UserPage /> },
  { path: "/tag/:tag", screen: <TopicPage /> },
  { path: "/settings", screen: <SettingsPage /> },
];

// Screens without a header.
const bareRoutes: ScreenRoute[] = [{ path: "/signin", screen: <SignInPage /> }];

export function AppRoutes() {
  return (
    <Routes>
      <Route element={<MainLayout />}>
        {mainRoutes.map(({ path, screen }) => (
          <Route key={path} path={path} element={screen} />
        ))}
      </Route>
      <Route element={<BareLayout />}>
        {bareRoutes.map(({ path, screen }) => (
          <Route key={path} path={path} element={screen} />
        ))}
      </Route>
    </Routes>
  );
}

// The route table. A path that matches none of these renders nothing at all:
// no layout, no header; only the toast area beside the table stays.
import type { ReactNode } from "react";
import { Route, Routes } from "react-router";
import { HomePage } from "@/features/bounties";
// The path alone: the profile feature's code loads with its screen.
import { PROFILE_PATH } from "@/features/profile/profile-path";
import { lazyComponent } from "@/shared/lib";
import { BareLayout } from "./layouts/bare-layout";
import { MainLayout } from "./layouts/main-layout";

// The home screen is in the start script; every other screen loads when it is
// first shown.
const CreateBountyPage = lazyComponent(
  () => import("@/features/create-bounty"),
  (m) => m.CreateBountyPage,
);
const EditBountyPage = lazyComponent(
  () => import("@/features/create-bounty"),
  (m) => m.EditBountyPage,
);
const BountyPage = lazyComponent(
  () => import("@/features/bounties/detail/bounty-page"),
  (m) => m.BountyPage,
);
const TopicPage = lazyComponent(
  () => import("@/features/bounties/list/topic-page"),
  (m) => m.TopicPage,
);
const UserPage = lazyComponent(
  () => import("@/features/users"),
  (m) => m.UserPage,
);
const SettingsPage = lazyComponent(
  () => import("@/features/settings"),
  (m) => m.SettingsPage,
);
const ProfilePage = lazyComponent(
  () => import("@/features/profile"),
  (m) => m.ProfilePage,
);
const SignInPage = lazyComponent(
  () => import("@/features/sign-in/sign-in-page"),
  (m) => m.SignInPage,
);

interface ScreenRoute {
  path: string;
  screen: ReactNode;
}

// Screens shown below the header.
const mainRoutes: ScreenRoute[] = [
  { path: "/", screen: <HomePage /> },
  { path: "/create", screen: <CreateBountyPage /> },
  { path: "/edit/:naddr", screen: <EditBountyPage /> },
  { path: "/b/:naddr", screen: <BountyPage /> },
  { path: "/u/:npub", screen: <UserPage /> },
  { path: "/tag/:tag", screen: <TopicPage /> },
  { path: "/settings", screen: <SettingsPage /> },
  { path: PROFILE_PATH, screen: <ProfilePage /> },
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

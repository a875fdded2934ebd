import { Outlet } from "react-router";
import { Header } from "./header";

export function MainLayout() {
  return (
    <div className="mx-auto w-full max-w-[1280px] px-4">
      <Header />
      <Outlet />
    </div>
  );
}

import { ScreenOutlet } from "./screen-outlet";
import { Header } from "./header";

export function MainLayout() {
  return (
    <div className="mx-auto w-full max-w-[1280px] px-4">
      <Header />
      <ScreenOutlet />
    </div>
  );
}

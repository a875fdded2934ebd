import { ScreenOutlet } from "./screen-outlet";

export function BareLayout() {
  return (
    <div className="mx-auto w-full max-w-[80rem]">
      <div className="mx-auto w-full max-w-[42rem] lg:max-w-[64rem]">
        <ScreenOutlet />
      </div>
    </div>
  );
}

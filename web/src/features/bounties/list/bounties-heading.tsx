import { useState } from "react";
import { OnDemand } from "@/shared/components";
import { lazyComponent } from "@/shared/lib";
import { TopicSelectPlaceholder } from "./topic-select-placeholder";

// The select's code (and the pop-up machinery it brings) loads after the list is drawn.
const TopicSelect = lazyComponent(
  () => import("./topic-select"),
  (m) => m.TopicSelect,
);

export function BountiesHeading() {
  // A press on the stand-in opens the list as soon as it has loaded.
  const [pressed, setPressed] = useState(false);
  return (
    <div className="flex flex-col gap-3 py-4">
      <h1 className="text-2xl font-semibold">Bounties</h1>
      <OnDemand placeholder={<TopicSelectPlaceholder onPress={() => setPressed(true)} />} what="The topic list">
        <TopicSelect defaultOpen={pressed} />
      </OnDemand>
    </div>
  );
}

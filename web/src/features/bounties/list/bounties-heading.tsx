import { TopicSelect } from "./topic-select";

export function BountiesHeading() {
  return (
    <div className="flex flex-col gap-3 py-4">
      <h1 className="text-2xl font-semibold">Bounties</h1>
      <TopicSelect />
    </div>
  );
}

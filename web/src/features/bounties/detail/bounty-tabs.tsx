import type { ReactNode } from "react";
import { Link } from "react-router";
import { BookOpen, Users } from "lucide-react";
import { ApplicationsList, useApplications, type RewardAction } from "@/features/applications";
import { RewardControl } from "@/features/reward-payment";
import { DescriptionView, useRefreshRequest } from "@/shared/components";
import { cn, eventAge, formatNumber } from "@/shared/lib";
import type { BountyEvent } from "@/shared/model";

function TabLink({ to, selected, children }: { to: string; selected: boolean; children: ReactNode }) {
  return (
    <Link
      to={to}
      replace
      aria-current={selected ? "page" : undefined}
      className={cn(
        "flex shrink-0 items-center gap-2 border-b-2 px-1 pb-3 text-sm font-medium",
        selected
          ? "border-indigo-500 text-indigo-500"
          : "border-transparent text-muted-foreground hover:text-foreground",
      )}
    >
      {children}
    </Link>
  );
}

function TabHeading({ title, bounty }: { title: string; bounty: BountyEvent }) {
  return (
    <div className="flex items-center justify-between gap-4 py-4">
      <h2 className="text-xl font-semibold">{title}</h2>
      <span className="text-sm text-muted-foreground">{eventAge(bounty)}</span>
    </div>
  );
}

// The poster pays and completes from the card of the chosen application.
const reward: RewardAction = (card) => <RewardControl {...card} />;

type BountyTabsProps = { bounty: BountyEvent; selectedTab: string; settled: boolean };

export function BountyTabs({ bounty, selectedTab, settled }: BountyTabsProps) {
  // Runs on both tabs so that the tab bar always knows the count.
  const applications = useApplications(bounty);
  useRefreshRequest(applications.refresh);
  // Paying waits for every relay's answer, about the bounty (a slower relay
  // may hold it completed) and about its applications (the one already
  // paid may be on a slower relay).
  const rewardOffered = settled && !applications.waiting;
  return (
    <div className="flex flex-col">
      <nav aria-label="Tabs" className="flex gap-6 overflow-x-auto border-b">
        <TabLink to="?tab=details" selected={selectedTab === "details"}>
          <BookOpen className="size-4" />
          Details
        </TabLink>
        <TabLink to="?tab=applications" selected={selectedTab === "applications"}>
          <Users className="size-4" />
          {formatNumber(applications.events.length)} Hunters
        </TabLink>
      </nav>
      {selectedTab === "details" && (
        <section>
          <TabHeading title="Bounty Description" bounty={bounty} />
          {bounty.content !== "" && <DescriptionView bounty={bounty} />}
        </section>
      )}
      {selectedTab === "applications" && (
        <section>
          <TabHeading title="Participants" bounty={bounty} />
          <ApplicationsList bounty={bounty} query={applications} reward={rewardOffered ? reward : undefined} />
        </section>
      )}
    </div>
  );
}

import type { ReactNode } from "react";
import { Link } from "react-router";
import { BookOpen, Users } from "lucide-react";
import { useEventQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { toast } from "@/components/ui/sonner";
import { cn } from "@/lib/utils";
import { APPLICATION_KIND, bountyAddress, type BountyEvent } from "@/board/model";
import { eventAge } from "@/board/list/formatAge";
import { ApplicationsList } from "@/board/applications/ApplicationsList";
import { DescriptionView } from "./DescriptionView";

function noApplicants() {
  toast("No applicants found", {
    description: "There are no applicants to display at this time.",
    action: { label: "Dismiss", onClick: () => {} },
  });
}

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

type BountyTabsProps = { bounty: BountyEvent; selectedTab: string };

export function BountyTabs({ bounty, selectedTab }: BountyTabsProps) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const address = bountyAddress(bounty);
  // Runs on both tabs so that the tab bar always knows the count.
  const applications = useEventQuery({
    filter: { kinds: [APPLICATION_KIND], "#a": [address], limit: 20 },
    eventKey: address,
    relays: subRelays,
    onEventsNotFound: noApplicants,
  });
  return (
    <div className="flex flex-col">
      <nav aria-label="Tabs" className="flex gap-6 overflow-x-auto border-b">
        <TabLink to="?tab=details" selected={selectedTab === "details"}>
          <BookOpen className="size-4" />
          Details
        </TabLink>
        <TabLink to="?tab=applications" selected={selectedTab === "applications"}>
          <Users className="size-4" />
          {applications.events.length} Hunters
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
          <ApplicationsList
            bounty={bounty}
            applicationEvents={applications.events}
            eventKey={address}
            loadOlderEvents={applications.loadOlderEvents}
            loading={applications.loading}
            noEvents={applications.noEvents}
            status={applications.status}
          />
        </section>
      )}
    </div>
  );
}

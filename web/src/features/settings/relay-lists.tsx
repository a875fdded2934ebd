import { useRelaySettings } from "@/shared/stores";
import { RelayListEditor } from "./relay-list-editor";

// Both relay lists of the settings, edited in place and saved at once.
export function RelayLists() {
  const subRelays = useRelaySettings((state) => state.subRelays);
  const pubRelays = useRelaySettings((state) => state.pubRelays);
  const setSubscribeRelays = useRelaySettings((state) => state.setSubscribeRelays);
  const setPublishRelays = useRelaySettings((state) => state.setPublishRelays);
  return (
    <div className="flex flex-col gap-6">
      <RelayListEditor
        title="Read from"
        description="Bounties, applications and profiles are fetched from these relays."
        relays={subRelays}
        onChange={setSubscribeRelays}
      />
      <RelayListEditor
        title="Publish to"
        description="Your bounties and applications are sent to these relays."
        relays={pubRelays}
        onChange={setPublishRelays}
      />
    </div>
  );
}

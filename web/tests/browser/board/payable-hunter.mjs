// A hunter whom posters can pay: a profile with a Lightning address at the
// Lightning test service, which the session's pages reach. Applying then
// goes straight on, without the warning to a hunter who cannot be paid.
import { profileEvent } from "../harness/index.mjs";
import { LightningService } from "../../peers/lightning/service.mjs";
import { routeLightning } from "../../peers/lightning/browser-route.mjs";

/** Publishes `user`'s profile (`profile` plus the address) and routes the service for `session`; answers the service. */
export async function makePayable(harness, session, user, profile = {}) {
  const service = new LightningService();
  const { lud16 } = service.addUser("hunter");
  await routeLightning(session.context, service);
  await harness.relay.publish(profileEvent(user, { ...profile, lud16 }));
  return service;
}

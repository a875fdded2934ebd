// The reward work under way in this run of the page, by the bounty's
// address: one payment (or check of a payment) and one completion at a time
// per bounty. It lives outside any screen, so a card drawn again after its
// page was left shows what is still running.
import { create } from "zustand";

interface Activity {
  /** The hunter each bounty's payment (or its check) is for, from the press until its outcome. */
  paying: Record<string, string>;
  /** Bounties whose payment under way is a check of an earlier one, not a new payment. */
  checking: Record<string, true>;
  /** Bounties looked up on the relays before the pay dialog opens. */
  preparing: Record<string, true>;
  /** Bounties whose completed version is being signed or published. */
  completing: Record<string, true>;
}

export const useActivity = create<Activity>()(() => ({ paying: {}, checking: {}, preparing: {}, completing: {} }));

type Kind = keyof Activity;

// Marks the work as under way; false when the bounty already has one of this kind.
function claim<K extends Kind>(kind: K, bountyAddress: string, value: Activity[K][string]): boolean {
  if (useActivity.getState()[kind][bountyAddress] !== undefined) return false;
  useActivity.setState((s) => ({ [kind]: { ...s[kind], [bountyAddress]: value } }));
  return true;
}

function release(kind: Kind, bountyAddress: string): void {
  useActivity.setState((s) => {
    const { [bountyAddress]: _done, ...rest } = s[kind];
    return { [kind]: rest };
  });
}

export const beginPayment = (bountyAddress: string, hunter: string) => claim("paying", bountyAddress, hunter);
export const endPayment = (bountyAddress: string) => release("paying", bountyAddress);
export const beginChecking = (bountyAddress: string) => claim("checking", bountyAddress, true);
export const endChecking = (bountyAddress: string) => release("checking", bountyAddress);
export const beginPreparing = (bountyAddress: string) => claim("preparing", bountyAddress, true);
export const endPreparing = (bountyAddress: string) => release("preparing", bountyAddress);
export const beginCompletion = (bountyAddress: string) => claim("completing", bountyAddress, true);
export const endCompletion = (bountyAddress: string) => release("completing", bountyAddress);

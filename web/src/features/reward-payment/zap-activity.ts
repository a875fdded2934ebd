// The payments and completions under way in this run of the page, by the id
// of the zapped application. They live outside any screen, so a button
// drawn again after its page was left shows what is still running.
import { create } from "zustand";

export type ZapStatus = "idle" | "pending";

type Running = Record<string, true>;

interface Activity {
  /** Events with a zap under way: from the press until its outcome. */
  zapping: Running;
  /** Applications whose completed bounty is being signed or published. */
  completing: Running;
  /** The invoice of each event's last zap (empty before one was obtained). */
  invoices: Record<string, string>;
}

export const useActivity = create<Activity>()(() => ({ zapping: {}, completing: {}, invoices: {} }));

type Kind = "zapping" | "completing";

// Marks the work as under way; false when it already is.
function claim(kind: Kind, id: string): boolean {
  if (useActivity.getState()[kind][id]) return false;
  useActivity.setState((s) => ({ [kind]: { ...s[kind], [id]: true } }));
  return true;
}

function release(kind: Kind, id: string): void {
  useActivity.setState((s) => {
    const { [id]: _done, ...rest } = s[kind];
    return { [kind]: rest };
  });
}

export const beginZap = (eventId: string) => claim("zapping", eventId);
export const endZap = (eventId: string) => release("zapping", eventId);
export const beginCompletion = (applicationId: string) => claim("completing", applicationId);
export const endCompletion = (applicationId: string) => release("completing", applicationId);

export function setZapInvoice(eventId: string, invoice: string): void {
  useActivity.setState((s) => ({ invoices: { ...s.invoices, [eventId]: invoice } }));
}

// The payments and completions under way in this run of the page, by the id
// of the zapped application. They live outside any screen, so a button
// drawn again after its page was left shows what is still running.
import { create } from "zustand";

export type ZapStatus = "idle" | "pending";

interface Activity {
  /** Events with a zap under way: from the press until its outcome. */
  zapping: Record<string, true>;
  /** The invoice of each event's last zap (empty before one was obtained). */
  invoices: Record<string, string>;
  /** Applications whose completed bounty is being signed or published. */
  completing: Record<string, true>;
}

const without = (record: Record<string, true>, id: string) => {
  const { [id]: _removed, ...rest } = record;
  return rest;
};

export const useActivity = create<Activity>()(() => ({ zapping: {}, invoices: {}, completing: {} }));

/** Marks the event's zap as under way; false when one already is. */
export function beginZap(eventId: string): boolean {
  if (useActivity.getState().zapping[eventId]) return false;
  useActivity.setState((s) => ({ zapping: { ...s.zapping, [eventId]: true } }));
  return true;
}

export function endZap(eventId: string): void {
  useActivity.setState((s) => ({ zapping: without(s.zapping, eventId) }));
}

export function setZapInvoice(eventId: string, invoice: string): void {
  useActivity.setState((s) => ({ invoices: { ...s.invoices, [eventId]: invoice } }));
}

/** Marks the application's completion as under way; false when one already is. */
export function beginCompletion(applicationId: string): boolean {
  if (useActivity.getState().completing[applicationId]) return false;
  useActivity.setState((s) => ({ completing: { ...s.completing, [applicationId]: true } }));
  return true;
}

export function endCompletion(applicationId: string): void {
  useActivity.setState((s) => ({ completing: without(s.completing, applicationId) }));
}

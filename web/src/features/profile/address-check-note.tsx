// Under the Lightning address: whether posters can pay to it. Its line is
// kept when empty: leaving the field starts a check, and a note appearing
// then would move the button being pressed away from under the pointer.
import { formatNumber } from "@/shared/lib";
import type { AddressCheckState } from "./use-address-check";

export const ADDRESS_CHECK_ID = "lud16-check";

export function AddressCheckNote({ state }: { state: AddressCheckState | undefined }) {
  if (!state) return <p aria-hidden className="min-h-5" />;
  const { result } = state;
  let text: string;
  let tone = "text-muted-foreground";
  if (!result) text = "Checking the Lightning address…";
  else if (result.usable) {
    const range =
      result.minSats !== undefined && result.maxSats !== undefined
        ? ` (${formatNumber(result.minSats)} to ${formatNumber(result.maxSats)} sats)`
        : "";
    text = `Can receive payments${range}`;
    tone = "text-green-600 dark:text-green-500";
  } else {
    text = `Cannot receive payments: ${result.reason}`;
    tone = "text-destructive";
  }
  return (
    <p id={ADDRESS_CHECK_ID} data-testid="lud16-check" role="status" className={`min-h-5 text-sm ${tone}`}>
      {text}
    </p>
  );
}

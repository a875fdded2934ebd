// The check of the Lightning address typed into the form: each address is
// asked of its service once while the form is open (again only when the
// user asks for it: a service may have been down for a moment), and its
// result is shown only while that address is the one in the field.
import { useCallback, useRef, useState } from "react";
import { checkReceiving, type ReceivingCheck } from "@/features/reward-payment";

export type AddressCheckState = { address: string; result: ReceivingCheck | undefined };

export function useAddressCheck() {
  const asked = useRef(new Map<string, Promise<ReceivingCheck>>());
  const [latest, setLatest] = useState<AddressCheckState>();

  const check = useCallback((address: string, { again = false }: { again?: boolean } = {}): Promise<ReceivingCheck> => {
    let answer = again ? undefined : asked.current.get(address);
    if (!answer) {
      answer = checkReceiving({ lud16: address });
      asked.current.set(address, answer);
    }
    setLatest({ address, result: undefined });
    void answer.then((result) => setLatest((shown) => (shown?.address === address ? { address, result } : shown)));
    return answer;
  }, []);

  /** What is known of `address`: undefined when it was not asked, a state without result while it is asked. */
  const stateOf = (address: string) => (latest?.address === address ? latest : undefined);
  return { check, stateOf };
}

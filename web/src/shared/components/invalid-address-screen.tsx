import { BackButton } from "./back-button";

// Shown by the pages whose address names no bounty or user.
export function InvalidAddressScreen({ message }: { message: string }) {
  return (
    <div className="mx-auto w-full max-w-4xl py-4">
      <BackButton />
      <div className="flex min-h-screen items-center justify-center">
        <p className="text-2xl font-bold">{message}</p>
      </div>
    </div>
  );
}

// Shown when no signer listens: what the signer is, and the two steps that
// get one running (the installed program's own commands and user service).
function Command({ children }: { children: string }) {
  return <code className="rounded bg-muted px-1 py-0.5 font-mono text-xs">{children}</code>;
}

export function NoSignerHelp() {
  return (
    <section aria-labelledby="no-signer-title" className="flex flex-col gap-3 rounded-lg border p-4 text-sm">
      <h2 id="no-signer-title" className="font-semibold">
        Signer not running
      </h2>
      <p>
        Bantrel signs in, signs and pays through your signer: a small program on this computer that keeps your Nostr
        key, so this window never sees it. No signer is answering yet. To start one:
      </p>
      <ol className="flex list-decimal flex-col gap-2 pl-5">
        <li>
          Bring the key you have with <Command>bantrel-signer --import</Command> (an nsec, an ncryptsec or 64 hex
          digits, typed or piped in), or make a new one with <Command>bantrel-signer --generate</Command>.
        </li>
        <li>
          Start it: <Command>systemctl --user start bantrel-signer</Command>, or run <Command>bantrel-signer</Command>{" "}
          in a terminal.
        </li>
      </ol>
      <p className="text-muted-foreground">Then press “Nostr Extension” again.</p>
    </section>
  );
}

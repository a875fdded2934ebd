import { useId, useState, type FormEvent } from "react";
import { Plus, X } from "lucide-react";
import { Button } from "@/shared/ui/button";
import { Input } from "@/shared/ui/input";
import { Label } from "@/shared/ui/label";
import { addRelay, removeRelay, type RelayListChange } from "./relay-list";
import { RelayStatusLabel } from "./relay-status-label";

export interface RelayListEditorProps {
  title: string;
  description: string;
  relays: readonly string[];
  onChange: (relays: string[]) => void;
}

// One relay list: its entries with a remove control each, and a field to add one.
export function RelayListEditor({ title, description, relays, onChange }: RelayListEditorProps) {
  const inputId = useId();
  const errorId = useId();
  const [draft, setDraft] = useState("");
  const [error, setError] = useState<string>();

  function apply(change: RelayListChange): boolean {
    if (!change.ok) {
      setError(change.error);
      return false;
    }
    setError(undefined);
    onChange(change.relays);
    return true;
  }

  function onAdd(event: FormEvent) {
    event.preventDefault();
    if (apply(addRelay(relays, draft))) setDraft("");
  }

  return (
    <section className="flex flex-col gap-3" aria-label={title}>
      <div>
        <h3 className="text-base font-semibold">{title}</h3>
        <p className="text-sm text-muted-foreground">{description}</p>
      </div>
      <ul className="flex flex-col gap-1">
        {relays.map((relay) => (
          <li key={relay} className="flex items-center justify-between gap-2 rounded-md border px-3 py-1.5 text-sm">
            <div className="flex min-w-0 flex-col">
              <span className="truncate font-mono">{relay}</span>
              <RelayStatusLabel url={relay} />
            </div>
            <Button
              type="button"
              variant="ghost"
              size="icon"
              className="h-7 w-7 shrink-0"
              aria-label={`Remove ${relay}`}
              onClick={() => apply(removeRelay(relays, relay))}
            >
              <X />
            </Button>
          </li>
        ))}
      </ul>
      <form className="flex flex-col gap-1.5" onSubmit={onAdd} noValidate>
        <Label htmlFor={inputId} className="sr-only">
          Relay address for {title}
        </Label>
        <div className="flex gap-2">
          <Input
            id={inputId}
            placeholder="wss://relay.example.com"
            value={draft}
            aria-invalid={error ? true : undefined}
            aria-describedby={error ? errorId : undefined}
            onChange={(event) => {
              setDraft(event.target.value);
              setError(undefined);
            }}
          />
          <Button type="submit" variant="secondary">
            <Plus />
            Add
          </Button>
        </div>
        {error && (
          <p id={errorId} role="alert" className="text-sm text-destructive dark:text-red-400">
            {error}
          </p>
        )}
      </form>
    </section>
  );
}

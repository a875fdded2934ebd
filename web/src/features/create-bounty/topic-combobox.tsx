// The topic of a new bounty: a button that opens a searchable list of TOPICS.
import { useState } from "react";
import { ChevronsUpDown } from "lucide-react";
import { TOPICS } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { Command } from "@/shared/ui/command";
import { Popover, PopoverContent, PopoverTrigger } from "@/shared/ui/popover";
import { messageId } from "./form-row";

const TOPIC_OPTIONS = TOPICS.map((topic) => ({ value: topic }));

type TopicComboboxProps = { id: string; value: string; onChange: (topic: string) => void; invalid: boolean };

export function TopicCombobox({ id, value, onChange, invalid }: TopicComboboxProps) {
  const [open, setOpen] = useState(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          id={id}
          type="button"
          variant="outline"
          role="combobox"
          aria-expanded={open}
          aria-invalid={invalid}
          aria-describedby={invalid ? messageId(id) : undefined}
          className="w-[200px] justify-between font-normal aria-invalid:border-destructive"
        >
          {value ? value : <span className="text-muted-foreground">select tag</span>}
          <ChevronsUpDown className="opacity-50" />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-[var(--radix-popover-trigger-width)] p-0">
        <Command
          options={TOPIC_OPTIONS}
          value={value}
          onSelect={(topic) => {
            onChange(topic);
            setOpen(false);
          }}
          placeholder="search tags..."
          emptyText="No tag found."
          listClassName="max-h-36"
        />
      </PopoverContent>
    </Popover>
  );
}

// A filterable list of choices with keyboard navigation, meant to sit inside
// a Popover (a combo box).
import { useId, useMemo, useState, type KeyboardEvent } from "react";
import { Check, Search } from "lucide-react";
import { cn } from "@/shared/lib";

export interface CommandOption {
  value: string;
  label?: string;
}

export interface CommandProps {
  options: readonly CommandOption[];
  /** The value shown as selected (with a check mark). */
  value?: string;
  onSelect: (value: string) => void;
  placeholder?: string;
  emptyText?: string;
  className?: string;
  /** Classes of the list, e.g. a smaller maximum height. */
  listClassName?: string;
}

export function Command({
  options,
  value,
  onSelect,
  placeholder = "Search...",
  emptyText = "Nothing found.",
  className,
  listClassName,
}: CommandProps) {
  const listId = useId();
  const [search, setSearch] = useState("");
  const [active, setActive] = useState(0);

  const visible = useMemo(() => {
    const needle = search.trim().toLowerCase();
    if (!needle) return options;
    return options.filter((option) => (option.label ?? option.value).toLowerCase().includes(needle));
  }, [options, search]);

  const activeIndex = Math.min(active, Math.max(visible.length - 1, 0));

  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setActive((activeIndex + 1) % Math.max(visible.length, 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setActive((activeIndex - 1 + visible.length) % Math.max(visible.length, 1));
    } else if (event.key === "Enter") {
      event.preventDefault();
      const chosen = visible[activeIndex];
      if (chosen) onSelect(chosen.value);
    }
  }

  return (
    <div className={cn("flex flex-col overflow-hidden rounded-md bg-popover text-popover-foreground", className)}>
      <div className="flex items-center gap-2 border-b px-3">
        <Search className="h-4 w-4 shrink-0 opacity-50" />
        <input
          autoFocus
          role="combobox"
          aria-expanded
          aria-controls={listId}
          aria-activedescendant={visible[activeIndex] ? `${listId}-${activeIndex}` : undefined}
          className="flex h-10 w-full bg-transparent py-3 text-sm outline-none placeholder:text-muted-foreground"
          placeholder={placeholder}
          value={search}
          onChange={(event) => {
            setSearch(event.target.value);
            setActive(0);
          }}
          onKeyDown={onKeyDown}
        />
      </div>
      <ul id={listId} role="listbox" className={cn("max-h-72 overflow-y-auto p-1", listClassName)}>
        {visible.length === 0 && <li className="py-6 text-center text-sm text-muted-foreground">{emptyText}</li>}
        {visible.map((option, index) => (
          <li
            key={option.value}
            id={`${listId}-${index}`}
            role="option"
            aria-selected={option.value === value}
            data-active={index === activeIndex || undefined}
            className="relative flex cursor-pointer select-none items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none data-[active]:bg-accent data-[active]:text-accent-foreground"
            onMouseMove={() => setActive(index)}
            onClick={() => onSelect(option.value)}
          >
            <Check className={cn("h-4 w-4", option.value === value ? "opacity-100" : "opacity-0")} />
            {option.label ?? option.value}
          </li>
        ))}
      </ul>
    </div>
  );
}

// One labelled field of the form with its message; a failing field's label
// takes the error colour.
import type { ReactNode } from "react";
import { cn } from "@/shared/lib";
import { Label } from "@/shared/ui/label";

/** The id of a field's message, for the control's aria-describedby. */
export const messageId = (field: string) => `${field}-message`;

type FormRowProps = {
  label: string;
  /** The id of the control the label names. */
  field: string;
  error?: string;
  /** Controls on the right of the label. */
  aside?: ReactNode;
  children: ReactNode;
};

export function FormRow({ label, field, error, aside, children }: FormRowProps) {
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-4">
        <Label htmlFor={field} className={cn(error && "text-destructive")}>
          {label}
        </Label>
        {aside}
      </div>
      {children}
      {error && (
        <p id={messageId(field)} className="text-sm font-medium text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}

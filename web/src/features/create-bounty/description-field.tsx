// The Markdown description: "Write" edits it, "Preview" draws it as the
// bounty page will.
import type { UseFormRegisterReturn } from "react-hook-form";
import { CircleHelp } from "lucide-react";
import { DescriptionView } from "@/shared/components";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/shared/ui/tabs";
import { Textarea } from "@/shared/ui/textarea";
import { FormRow, messageId } from "./form-row";

export type DescriptionTab = "write" | "preview";

// Outside links with target "_blank" go to the system's browser.
const MARKDOWN_GUIDE = "https://commonmark.org/help/";

type DescriptionFieldProps = {
  registration: UseFormRegisterReturn<"description">;
  content: string;
  error?: string;
  tab: DescriptionTab;
  onTabChange: (tab: DescriptionTab) => void;
};

export function DescriptionField({ registration, content, error, tab, onTabChange }: DescriptionFieldProps) {
  const field = registration.name;
  const guide = (
    <a
      href={MARKDOWN_GUIDE}
      target="_blank"
      rel="noopener noreferrer"
      aria-label="Markdown guide"
      title="Markdown guide"
      className="text-muted-foreground hover:text-foreground"
    >
      <CircleHelp className="size-4" />
    </a>
  );
  return (
    <Tabs value={tab} onValueChange={(value) => onTabChange(value as DescriptionTab)}>
      <FormRow
        label="Description"
        field={field}
        error={error}
        aside={
          <div className="flex items-center gap-3">
            <TabsList>
              <TabsTrigger value="write">Write</TabsTrigger>
              <TabsTrigger value="preview">Preview</TabsTrigger>
            </TabsList>
            {guide}
          </div>
        }
      >
        {/* Kept mounted while previewing, so the text area can take the focus back. */}
        <TabsContent value="write" forceMount className="mt-0 data-[state=inactive]:hidden">
          <Textarea
            id={field}
            className="min-h-48"
            aria-invalid={error !== undefined}
            aria-describedby={error ? messageId(field) : undefined}
            {...registration}
          />
        </TabsContent>
        <TabsContent value="preview" className="mt-0">
          <div className="max-h-[28rem] min-h-48 overflow-y-auto">
            <DescriptionView bounty={{ content }} />
          </div>
        </TabsContent>
      </FormRow>
    </Tabs>
  );
}

import Markdown, { type Components } from "react-markdown";
import type { BountyEvent } from "@/shared/model";
import { isOutsideUrl, safeMarkdownUrl } from "./markdown-url";

// Outside links open in a new window (the desktop shell hands those to the
// system browser) instead of replacing the application in its own window.
const components: Components = {
  a: ({ node: _node, href, ...props }) =>
    isOutsideUrl(href) ? (
      <a href={href} target="_blank" rel="noopener noreferrer" {...props} />
    ) : (
      <a href={href} {...props} />
    ),
  img: ({ node: _node, src, alt, ...props }) => <img src={src || undefined} alt={alt ?? ""} {...props} />,
};

// Plain CommonMark: no plugins, so no tables, task lists or strikethrough. Raw
// HTML is neither skipped nor interpreted: react-markdown turns it into text.
// Only the content is read, so the create form previews its draft with it.
export function DescriptionView({ bounty }: { bounty: Pick<BountyEvent, "content"> }) {
  return (
    <div data-testid="bounty-description" className="prose min-h-48 max-w-none rounded-lg border p-4 dark:prose-invert">
      <Markdown skipHtml={false} urlTransform={safeMarkdownUrl} components={components}>
        {bounty.content}
      </Markdown>
    </div>
  );
}

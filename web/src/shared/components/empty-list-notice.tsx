// The grey block under a list whose first query found nothing.
export function EmptyListNotice({ title, description }: { title: string; description: string }) {
  return (
    <div className="py-10 text-center text-muted-foreground">
      <p className="text-lg font-medium">{title}</p>
      <p className="text-sm">{description}</p>
    </div>
  );
}

/** "Paid" once a receipt shows that the poster zapped this application. */
export function PaidLabel({ paid }: { paid: boolean }) {
  if (!paid) return null;
  return <span className="text-sm font-medium text-green-500">Paid</span>;
}

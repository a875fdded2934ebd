// The satoshi symbol: three horizontal bars with a short stroke above and below.
export function SatoshiIcon({ size = 16, className }: { size?: number; className?: string }) {
  return (
    <svg
      viewBox="0 0 24 24"
      width={size}
      height={size}
      fill="none"
      stroke="currentColor"
      strokeWidth={2.5}
      strokeLinecap="round"
      role="img"
      aria-label="sats"
      className={className}
    >
      <path d="M12 2.5v3M12 18.5v3M6 8.5h12M6 12h12M6 15.5h12" />
    </svg>
  );
}

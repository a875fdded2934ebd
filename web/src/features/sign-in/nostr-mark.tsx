// A small single-colour mark for the signer button: a key inside a ring.
export function NostrMark({ className }: { className?: string }) {
  return (
    <svg viewBox="0 0 256 256" aria-hidden="true" className={className}>
      <path
        className="fill-primary"
        fillRule="evenodd"
        d="M128 8a120 120 0 1 1 0 240a120 120 0 1 1 0-240Zm0 24a96 96 0 1 0 0 192a96 96 0 1 0 0-192Zm-20 44a36 36 0 0 1 30 56l58 58l-16 16l-12-12l-12 12l-14-14l12-12l-22-22a36 36 0 1 1-24-82Zm0 22a14 14 0 1 0 0 28a14 14 0 1 0 0-28Z"
      />
    </svg>
  );
}

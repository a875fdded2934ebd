// A pending lookup batch: references collected until no new one has come for
// `delayMs`, then handed as one list to the most recent request's runner.
export type BatchRunner = (references: string[]) => void;

export class PendingBatch {
  private readonly references = new Set<string>();
  private runner?: BatchRunner;
  private timer?: ReturnType<typeof setTimeout>;

  constructor(private readonly delayMs: number) {}

  add(reference: string, runner: BatchRunner): void {
    this.references.add(reference);
    this.runner = runner;
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  private flush(): void {
    const references = [...this.references];
    const runner = this.runner;
    this.references.clear();
    this.runner = undefined;
    this.timer = undefined;
    runner?.(references);
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.references.clear();
    this.runner = undefined;
    this.timer = undefined;
  }
}

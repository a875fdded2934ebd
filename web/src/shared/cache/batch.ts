// A pending lookup batch: references collected until no new one has come for
// `delayMs`, then handed as one list to the most recent request's runner.
// A reference asked again while it waits does not restart the wait.
// A reference whose lookup is under way is not asked again: its answer is
// coming, and asking twice would cost a second query for the same thing.
export type BatchRunner = (references: string[]) => Promise<void> | void;

export class PendingBatch {
  private readonly references = new Set<string>();
  private readonly inFlight = new Set<string>();
  private runner?: BatchRunner;
  private timer?: ReturnType<typeof setTimeout>;

  constructor(private readonly delayMs: number) {}

  add(reference: string, runner: BatchRunner): void {
    if (this.inFlight.has(reference)) return;
    this.runner = runner;
    // Asked again while it waits (the card drawn for an event whose author
    // was asked for as it arrived): the batch is not put off for it.
    if (this.references.has(reference)) return;
    this.references.add(reference);
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), this.delayMs);
  }

  private flush(): void {
    const references = [...this.references];
    const runner = this.runner;
    this.references.clear();
    this.runner = undefined;
    this.timer = undefined;
    if (!runner) return;
    for (const reference of references) this.inFlight.add(reference);
    const done = () => {
      for (const reference of references) this.inFlight.delete(reference);
    };
    let running: Promise<void> | void;
    try {
      running = runner(references);
    } catch (error) {
      done();
      throw error;
    }
    void Promise.resolve(running).then(done, done);
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.references.clear();
    this.inFlight.clear();
    this.runner = undefined;
    this.timer = undefined;
  }
}

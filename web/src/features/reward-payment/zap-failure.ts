// Why a zap stopped before anything was paid. `description` names the
// problem when the user can do something with it; without one the user
// reads the general "Your zap has failed.".
export class ZapFailure extends Error {
  constructor(
    readonly description?: string,
    options?: ErrorOptions,
  ) {
    super(description ?? "the zap failed", options);
    this.name = "ZapFailure";
  }
}

export const GENERAL_ZAP_FAILURE = "Your zap has failed.";

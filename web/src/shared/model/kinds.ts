// Event kinds the board reads and writes.
/** A short text note (NIP-01), such as the announcement of a new bounty. */
export const TEXT_NOTE_KIND = 1;
/** A request to delete events (NIP-09). */
export const DELETION_KIND = 5;
export const BOUNTY_KIND = 30050;
export const APPLICATION_KIND = 30051;
export const ZAP_REQUEST_KIND = 9734;
export const ZAP_RECEIPT_KIND = 9735;

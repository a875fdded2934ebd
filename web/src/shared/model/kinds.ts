// Event kinds the board reads and writes.
export const BOUNTY_KIND = 30050;
export const APPLICATION_KIND = 30051;
export const ZAP_REQUEST_KIND = 9734;
export const ZAP_RECEIPT_KIND = 9735;

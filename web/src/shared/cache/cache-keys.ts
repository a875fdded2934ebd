// Every key under which the event cache files a list. Hooks take a `CacheKey`,
// so a list can only be named through `cacheKeys`, never by a string spelled
// out on a screen.
declare const cacheKeyBrand: unique symbol;
export type CacheKey = string & { readonly [cacheKeyBrand]: true };

const key = (text: string) => text as CacheKey;

// Lookups batched by reference (one query for every card on screen) file each
// answer under "<prefix>-<reference>".
export const RELATED_PREFIX = {
  // applications of a bounty, counted on the bounty cards
  hunters: "apps",
  // zap receipts of an application, behind its "Paid" label
  zapReceipts: "9735",
} as const;

export type RelatedPrefix = (typeof RELATED_PREFIX)[keyof typeof RELATED_PREFIX];

export const cacheKeys = {
  /** Open bounties of the home list. */
  openBounties: () => key("open"),
  /** Open bounties of one topic. */
  topicBounties: (topic: string) => key(`topic-${topic}`),
  /** Bounties posted by one user, on the user page. */
  authorBounties: (pubkey: string) => key(`profile-feed-${pubkey}`),
  /** The bounty the bounty page shows. */
  currentBounty: () => key("currentBounty"),
  /** Applications for a bounty, by its address. */
  applications: (bountyAddress: string) => key(bountyAddress),
  /** The signed-in user's own application for a bounty, by its address. */
  ownApplication: (bountyAddress: string) => key(`applied-${bountyAddress}`),
  /** Deletion requests for the applications of a bounty, by its address. */
  withdrawnApplications: (bountyAddress: string) => key(`withdrawn-${bountyAddress}`),
  /** One user's own applications, on their own user page. */
  userApplications: (pubkey: string) => key(`applications-of-${pubkey}`),
  /** The bounties named by one user's applications, as they stand now. */
  appliedBounties: (pubkey: string) => key(`applied-bounties-of-${pubkey}`),
  /** Events found by a batched lookup for one reference. */
  related: (prefix: RelatedPrefix, reference: string) => key(`${prefix}-${reference}`),
};

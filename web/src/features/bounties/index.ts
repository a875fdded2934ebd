export { HomePage } from "./list/home-page";
export { BountyList } from "./list/bounty-list";
export { useBounty, type BountyLookup } from "./api/use-bounty";
export { parseBountyAddress, type BountyPointer } from "./detail/parse-bounty-address";

export { HomePage } from "./list/home-page";
export { BountyList } from "./list/bounty-list";

export { HomePage } from "./list/home-page";
export { TopicPage } from "./list/topic-page";
export { BountyList } from "./list/bounty-list";
export { BountyPage } from "./detail/bounty-page";

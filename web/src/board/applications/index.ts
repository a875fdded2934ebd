export { ApplicationsList } from "./ApplicationsList";
export { ApplicationCard } from "./ApplicationCard";
export { ApplicationMenu } from "./ApplicationMenu";
export { WebsiteBadge } from "./WebsiteBadge";
export { GithubBadge } from "./GithubBadge";
export { PaidLabel } from "./PaidLabel";

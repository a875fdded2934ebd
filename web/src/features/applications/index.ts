export { ApplicationsList } from "./applications-list";
export { ApplyControl } from "./apply-control";
export type { AcceptSolutionAction } from "./accept-solution";
export { useApplications } from "./api/use-applications";

export { ApplicationsList } from "./applications-list";
export { useApplications, type Applications } from "./api/use-applications";

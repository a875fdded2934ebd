export { ApplicationsList } from "./applications-list";
export { useApplications } from "./api/use-applications";

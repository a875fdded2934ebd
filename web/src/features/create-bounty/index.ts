export { CreateBountyPage } from "./create-bounty-page";

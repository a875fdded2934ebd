export { CreateBountyPage } from "./create-bounty-page";
export { EditBountyPage } from "./edit-bounty-page";

/** Where the profile form lives; the account menu and the hunter's warning lead there. */
export const PROFILE_PATH = "/profile";

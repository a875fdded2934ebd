export { SignInPage } from "./sign-in-page";
export { SignInButton } from "./sign-in-button";

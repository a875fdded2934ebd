export { SignInButton } from "./sign-in-button";

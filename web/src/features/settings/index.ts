export { SettingsPage } from "./settings-page";
export { RelaySheet } from "./relay-sheet";

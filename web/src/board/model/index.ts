export * from "./kinds";
export * from "./bounty";

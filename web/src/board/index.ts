export * from "./model";
export * from "./list";
export * from "./bounty";
export * from "./applications";

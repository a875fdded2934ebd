export { AcceptSolution } from "./accept-solution-control";
export { AcceptSolutionButton } from "./accept-solution-button";

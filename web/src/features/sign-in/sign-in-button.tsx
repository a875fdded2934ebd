import { Link } from "react-router";
import { Button } from "@/shared/ui/button";

export function SignInButton() {
  return (
    <Button asChild variant="outline" size="sm">
      <Link to="/signin">login →</Link>
    </Button>
  );
}

import { Link } from "react-router";
import { ArrowLeft } from "lucide-react";
import { Button } from "@/shared/ui/button";

export function BackButton() {
  return (
    <Button asChild variant="outline">
      <Link to="/">
        <ArrowLeft />
        Back to all Bounties
      </Link>
    </Button>
  );
}

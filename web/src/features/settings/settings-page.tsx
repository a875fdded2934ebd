import { Monitor, Moon, Sun } from "lucide-react";
import { Button } from "@/shared/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/shared/ui/card";
import { useTheme, type Theme } from "@/shared/theme";
import { RelayLists } from "./relay-lists";

const themeChoices: { theme: Theme; label: string; Icon: typeof Sun }[] = [
  { theme: "dark", label: "Dark", Icon: Moon },
  { theme: "light", label: "Light", Icon: Sun },
  { theme: "system", label: "System", Icon: Monitor },
];

export function SettingsPage() {
  const { theme, setTheme } = useTheme();
  return (
    <div className="mx-auto flex max-w-2xl flex-col gap-6 py-6">
      <h1 className="text-2xl font-semibold tracking-tight">Settings</h1>
      <Card>
        <CardHeader>
          <CardTitle className="text-lg">Theme</CardTitle>
          <CardDescription>System follows your computer's setting when the theme is chosen.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-wrap gap-2" role="group" aria-label="Theme">
          {themeChoices.map(({ theme: choice, label, Icon }) => (
            <Button
              key={choice}
              type="button"
              variant={theme === choice ? "default" : "outline"}
              aria-pressed={theme === choice}
              onClick={() => setTheme(choice)}
            >
              <Icon />
              {label}
            </Button>
          ))}
        </CardContent>
      </Card>
      <Card>
        <CardHeader>
          <CardTitle className="text-lg">Relays</CardTitle>
          <CardDescription>Addresses start with wss:// (ws:// only for relays on this computer).</CardDescription>
        </CardHeader>
        <CardContent>
          <RelayLists />
        </CardContent>
      </Card>
    </div>
  );
}
